#ifndef VELTRANE_APP_VELTRANEAPP_H
#define VELTRANE_APP_VELTRANEAPP_H

#include <wx/app.h>

// Does all of the program's work inside OnInit and returns false from it,
// so the toolkit's main loop never runs.
class VeltraneApp : public wxApp
{
public:
#ifndef __WINDOWS__
    bool Initialize(int& argc, wxChar** argv) override;
#endif
    bool OnInit() override;
};

wxDECLARE_APP(VeltraneApp);

#endif
