#pragma once

#include "engine/SideWindowHost.h"

// The difference view's frames as hosts of the sides' spreadsheet windows, through the window
// layer. The view hands one to each side it shows (TSingleSideConfig::SetWindowHost).
class ViewSideWindowHost final : public SideWindowHost
{
public:
    win::HWND embed(win::HWND window, win::HWND host) override;
    void fit(win::HWND window, win::HWND host) override;
    void giveBack(win::HWND window, win::HWND parent) override;
};
