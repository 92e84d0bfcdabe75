#ifndef VELTRANE_UI_VELTRANEDIALOG_H
#define VELTRANE_UI_VELTRANEDIALOG_H

#include <wx/dialog.h>

#include <chrono>

class wxBoxSizer;
class wxButton;
class wxCommandEvent;
class wxTextCtrl;

// The program's only window: a read-only status area, one line per
// outcome, above a Quit button that is enabled once the work is done.
class VeltraneDialog : public wxDialog
{
public:
    static const wxWindowID ID_StatusWindow;
    static const wxWindowID ID_ExitButton;

    VeltraneDialog(wxWindow* parent, wxWindowID id);

    void AppendStatus(const wxString& text);
    void EnableQuit();
    void OnQuit(wxCommandEvent& event);

    // Repaints at once, as far as a screen can show it.
    void Update() override;

    wxButton* ExitButton;
    wxBoxSizer* ButtonSizer;
    wxTextCtrl* StatusWindow;
    wxBoxSizer* MainSizer;

private:
    void ShowStatusEnd();

    std::chrono::steady_clock::time_point LastPaint;
};

// The dialog that every outcome is reported to while the work runs.
extern VeltraneDialog* TheStatusDialog;

#endif
