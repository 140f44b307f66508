#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class ClsSessionOption;
class ClsTxtCompareResult;
class ClsWrappedSheet;

// The comparison of a matched row pair's cells and the equality rule it uses. Values are read
// from the wrapped sheets, formulas and comments from their live worksheets, as the session's
// compare items say; every differing column goes to the recorder under the right side's column
// letter, with the texts of the last item that differed.
class RowComparer
{
public:
    // The user script's verdict on two texts (its IsEqual).
    using UserEqual = std::function<bool(const QString &leftText, const QString &rightText)>;

    RowComparer();
    ~RowComparer();
    RowComparer(const RowComparer &) = delete;
    RowComparer &operator=(const RowComparer &) = delete;

    // Read at every comparison: compare items, the two ignore-case options, UseScript.
    void setOptions(std::shared_ptr<ClsSessionOption> options) { m_options = std::move(options); }
    void setUserEqual(UserEqual isEqual) { m_userEqual = std::move(isEqual); }

    // The equality rule: identical texts are equal; otherwise the user script decides when one
    // is used; otherwise a comparison ignoring case when the option says so. Nothing trims.
    bool IsEqua_Key(const QString &leftText, const QString &rightText) const;
    bool IsEqua_Data(const QString &leftText, const QString &rightText) const;

    // The sheets the rows are read from, kept until unbind; both must outlive the binding.
    void bind(const ClsWrappedSheet &left, const ClsWrappedSheet &right);
    void unbind();

    // Compares pair index 0..lastPairIndex (leftDataCols[k] with rightDataCols[k]) and records
    // each differing column; true when any differs. Stops at the cancel flag.
    bool CompareRow(int leftRow, int rightRow, int lastPairIndex, const QList<int> &leftDataCols,
                    const QList<int> &rightDataCols, ClsTxtCompareResult &recorder);

private:
    class CellProbe;

    bool isEqual(const QString &leftText, const QString &rightText, bool ignoreCase) const;

    std::shared_ptr<ClsSessionOption> m_options;
    UserEqual m_userEqual;
    const ClsWrappedSheet *m_left = nullptr;
    const ClsWrappedSheet *m_right = nullptr;
    std::unique_ptr<CellProbe> m_probe;
};
