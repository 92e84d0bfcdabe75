#ifndef VELTRANE_APP_VELTRANEAPP_H
#define VELTRANE_APP_VELTRANEAPP_H

#include <wx/app.h>

// Does all of the program's work inside OnInit and returns false from it,
// so the toolkit's main loop never runs.
class VeltraneApp : public wxApp
{
public:
    // Starts the toolkit with every argument kept for OnInit; each platform
    // has it in its ProgramEntry file.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
};

wxDECLARE_APP(VeltraneApp);

#endif
