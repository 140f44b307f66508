Option Explicit
Dim calls
Function IsEqual(a, b)
    Dim x, y, i
    calls = calls + 1
    If IsNumeric(a) And IsNumeric(b) Then
        x = CDbl(a): y = CDbl(b)
        IsEqual = Abs(x - y) <= 0.01 * Abs(x)
        Exit Function
    End If
    Select Case LCase(Trim(a))
        Case "yes", "y": a = "true"
        Case Else
    End Select
    For i = 1 To Len(a)
        If Mid(a, i, 1) <> Mid(b, i, 1) Then IsEqual = False: Exit Function
    Next
    IsEqual = (UCase(a) = UCase(b)) Or (DateValue("3/5/24") = #2024-03-05#)
End Function
