#ifndef VELTRANE_TESTS_STATUSDIALOGFIXTURE_H
#define VELTRANE_TESTS_STATUSDIALOGFIXTURE_H

#include "support/Fixtures.h"
#include "ui/VeltraneDialog.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A real status dialog as TheStatusDialog and a temporary folder, so the
// conversion code reports exactly as it does in the program.
class StatusDialogFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        dialog = new VeltraneDialog(nullptr, wxID_ANY);
        TheStatusDialog = dialog;
    }

    void TearDown() override
    {
        TheStatusDialog = nullptr;
        dialog->Destroy();
    }

    std::string StatusText() const
    {
        dialog->ShowPendingStatus();
        return std::string(dialog->StatusWindow->GetValue().utf8_str());
    }

    std::vector<std::string> StatusLines() const
    {
        std::vector<std::string> lines;
        const std::string text = StatusText();
        std::string::size_type start = 0;
        for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "the last line has no line break";
        return lines;
    }

    // The lines in sorted order, for walks whose order the platform decides.
    std::vector<std::string> SortedStatusLines() const
    {
        std::vector<std::string> lines = StatusLines();
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    VeltraneDialog* dialog = nullptr;
    TempFolder folder;
};

#endif
