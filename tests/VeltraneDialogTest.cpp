#include "ui/VeltraneDialog.h"

#include "support/DesktopInput.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <functional>

namespace {

class VeltraneDialogTest : public testing::Test
{
protected:
    // Runs the dialog modally; `act` runs once the modal loop has started.
    // A timer ends a loop that nothing else ends, so a failure cannot hang.
    int RunModal(const std::function<void()>& act)
    {
        dialog.CallAfter([act] { act(); });
        wxTimer safety;
        safety.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { dialog.EndModal(wxID_ABORT); });
        safety.StartOnce(20000);
        return dialog.ShowModal();
    }

    VeltraneDialog dialog {nullptr, wxID_ANY};
};

TEST_F(VeltraneDialogTest, StartsHiddenEmptyAndWithQuitDisabled)
{
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.GetTitle(), "Veltrane");
    EXPECT_EQ(dialog.StatusWindow->GetValue(), "");
    EXPECT_FALSE(dialog.ExitButton->IsEnabled());
    EXPECT_EQ(dialog.ExitButton->GetLabel(), "Quit");
    EXPECT_TRUE(dialog.StatusWindow->IsMultiLine());
    EXPECT_FALSE(dialog.StatusWindow->IsEditable());
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog.HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(dialog.HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(dialog.GetIcons().GetIconCount() > 0) << "the application icon is missing";
}

TEST_F(VeltraneDialogTest, ControlsHaveDistinctIdsOutsideTheReservedRangeAndTheirNames)
{
    const wxWindowID status = VeltraneDialog::ID_StatusWindow;
    const wxWindowID exit = VeltraneDialog::ID_ExitButton;
    EXPECT_NE(status, exit);
    for (wxWindowID id : {status, exit}) {
        EXPECT_GT(id, 0);
        EXPECT_FALSE(id >= wxID_LOWEST && id <= wxID_HIGHEST) << id;
    }
    EXPECT_EQ(dialog.FindWindow(status), dialog.StatusWindow);
    EXPECT_EQ(dialog.FindWindow(exit), dialog.ExitButton);
    EXPECT_EQ(dialog.FindWindow("ID_StatusWindow"), dialog.StatusWindow);
    EXPECT_EQ(dialog.FindWindow("ID_ExitButton"), dialog.ExitButton);
}

TEST_F(VeltraneDialogTest, MinimumSizeFollowsTheLayout)
{
    const wxSize button = dialog.ExitButton->GetBestSize();
    const wxSize expected(std::max(400 + 2 * 5, button.x + 2 * 4 + 2 * 5),
                          150 + 2 * 5 + button.y + 2 * 4 + 2 * 5);
    EXPECT_EQ(dialog.GetSizer()->GetMinSize(), expected);
    EXPECT_EQ(dialog.GetClientSize(), expected);

    // Enlarging gives all new room to the status area; the button keeps
    // its size, centred, 4 + 5 pixels above the bottom.
    dialog.SetClientSize(expected + wxSize(200, 100));
    dialog.Layout();
    EXPECT_EQ(dialog.StatusWindow->GetSize(), wxSize(expected.x + 200 - 2 * 5, 150 + 100));
    const wxRect quit = dialog.ExitButton->GetRect();
    EXPECT_EQ(quit.GetSize(), button);
    EXPECT_EQ(quit.GetBottom() + 1, dialog.GetClientSize().y - 9);
    EXPECT_NEAR(quit.x + quit.width / 2.0, dialog.GetClientSize().x / 2.0, 1.0);
}

TEST_F(VeltraneDialogTest, AppendStatusAddsOneLineAPerCall)
{
    dialog.AppendStatus("first");
    dialog.AppendStatus("");
    dialog.AppendStatus("two\nparts");
    // Characters of two, three and four bytes in UTF-8.
    dialog.AppendStatus(wxString::FromUTF8("\u00e9 \u20ac \U0001D11E"));
    dialog.AppendStatus(wxString::FromUTF8("caf\u00e9: last"));
    dialog.ShowPendingStatus();
    EXPECT_EQ(dialog.StatusWindow->GetValue(),
              wxString::FromUTF8("first\n\ntwo\nparts\n\u00e9 \u20ac \U0001D11E\ncaf\u00e9: last\n"));
    EXPECT_EQ(dialog.StatusWindow->GetInsertionPoint(), dialog.StatusWindow->GetLastPosition());
}

TEST_F(VeltraneDialogTest, AppendStatusAppendsAtTheEndWhereverTheCursorIs)
{
    const std::function<void(wxTextCtrl&)> moves[] = {
        [](wxTextCtrl& status) { status.SetInsertionPoint(0); },
        [](wxTextCtrl& status) { status.SetInsertionPoint(3); },
        [](wxTextCtrl& status) { status.SetSelection(0, 3); },
        [](wxTextCtrl& status) { status.SetSelection(2, status.GetLastPosition()); },
        [](wxTextCtrl& status) { status.SelectAll(); },
    };
    for (const auto& move : moves) {
        dialog.StatusWindow->Clear();
        dialog.AppendStatus("first");
        dialog.ShowPendingStatus();
        move(*dialog.StatusWindow);
        dialog.AppendStatus("second");
        dialog.ShowPendingStatus();
        EXPECT_EQ(dialog.StatusWindow->GetValue(), "first\nsecond\n");
        EXPECT_EQ(dialog.StatusWindow->GetInsertionPoint(), dialog.StatusWindow->GetLastPosition());
    }
}

// Enough lines for several pieces, some longer than a piece.
TEST_F(VeltraneDialogTest, EnableQuitShowsEveryLineInOrderAndEnablesTheButton)
{
    dialog.Show(true);
    wxString expected;
    for (int i = 0; i < 30000; ++i) {
        if (i % 5000 == 0) {
            const wxString longLine(wxS('x'), 3 * AppendPacer::MinPieceLength);
            dialog.AppendStatus(longLine);
            expected << longLine << '\n';
        }
        const wxString line = wxString::Format("patch%04d.syx: successfully changed", i);
        dialog.AppendStatus(line);
        expected << line << '\n';
    }
    EXPECT_FALSE(dialog.ExitButton->IsEnabled());
    dialog.EnableQuit();
    EXPECT_EQ(dialog.StatusWindow->GetValue(), expected);
    EXPECT_TRUE(dialog.ExitButton->IsEnabled());
}

// Lines are appended in batches, but while showing is cheap a line waits
// no longer than a tenth of a second, however long the pause before the
// next one.
TEST_F(VeltraneDialogTest, ALineReachesTheStatusAreaWithinATenthOfASecond)
{
    dialog.Show(true);
    dialog.AppendStatus("first");
    wxMilliSleep(300);
    dialog.AppendStatus("second");
    wxMilliSleep(300);
    dialog.AppendStatus("third");
    EXPECT_EQ(dialog.StatusWindow->GetValue(), "first\nsecond\nthird\n");
}

TEST_F(VeltraneDialogTest, ClickingQuitEndsTheModalLoopWithCancel)
{
    dialog.EnableQuit();
    const int result = RunModal([this] {
        wxUIActionSimulator user;
        const wxRect quit = dialog.ExitButton->GetScreenRect();
        user.MouseMove(quit.GetPosition() + wxSize(quit.width / 2, quit.height / 2));
        wxYield();
        user.MouseClick();
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_FALSE(dialog.IsModal());
}

// With no window manager under Xvfb there is no title bar: send what a
// window manager sends when its close box is clicked.
TEST_F(VeltraneDialogTest, TheCloseBoxEndsTheModalLoopWithCancel)
{
    dialog.EnableQuit();
    const int result
        = RunModal([this] { SendCloseRequest(GDK_WINDOW_XID(gtk_widget_get_window(dialog.GetHandle()))); });
    EXPECT_EQ(result, wxID_CANCEL);
}

// The end of the status is followed until GTK's background layout is done;
// a dialog that goes first must take all of that with it.
TEST(VeltraneDialogLifetime, ClosingWhileTheEndIsFollowedLeavesNothingBehind)
{
    const GLogLevelFlags wasFatal
        = g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    auto* dialog = new VeltraneDialog(nullptr, wxID_ANY);
    dialog->Show(true);
    for (int i = 0; i < 2000; ++i)
        dialog->AppendStatus(wxString::Format("line %d", i));
    dialog->EnableQuit();
    delete dialog;
    // Whatever is still queued runs now, layout and idle work included.
    for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) { }
    wxTheApp->ProcessIdle();
    g_log_set_always_fatal(wasFatal);
}

} // namespace
