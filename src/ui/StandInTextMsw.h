#ifndef VELTRANE_UI_STANDINTEXTMSW_H
#define VELTRANE_UI_STANDINTEXTMSW_H

#include <wx/msw/wrapwin.h>
#include <wx/textctrl.h>

#include <cstddef>

// A read-only text control that shows a part of a longer text, standing in
// for the control that holds it all while that one is filled. What a user
// does to it is done to the whole: Select All (Ctrl+A or its context menu)
// selects the whole text, and Copy copies the part of the whole that is
// selected, all of it after Select All; where its part starts in the
// whole, its selection and its top line can be read back, to be carried
// to the control that takes its place.
class StandInText : public wxTextCtrl
{
public:
    // `whole` outlives the control, and may grow at its end meanwhile.
    StandInText(wxWindow* parent, const wxSize& size, long style, const wxString& whole);

    // Shows `part`, which starts at `from` in the whole.
    void ShowPart(const wxString& part, std::size_t from);

    // Where the part shown starts in the whole.
    std::size_t From() const { return PartFrom; }

    // Whether Select All was asked and nothing has been selected since.
    bool IsWholeSelected() const;

protected:
    WXLRESULT MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam) override;

private:
    HWND Edit() const { return static_cast<HWND>(GetHWND()); }
    // The selection's start and end in the part shown.
    void Selection(DWORD& start, DWORD& end) const;
    void CopySelection();
    void ShowContextMenu(WXLPARAM where);

    const wxString& Whole;
    std::size_t PartFrom = 0;
    bool WholeSelected = false;
};

#endif
