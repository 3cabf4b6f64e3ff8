// The program's entry point: the application with the game's scene controller.
#include <windows.h>

#include <memory>

#include "engine/Application.h"
#include "engine/SceneController.h"
#include "game/KestrelScene.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previousInstance, PWSTR commandLine, int showCommand)
{
    static_cast<void>(previousInstance);
    static_cast<void>(commandLine);

    auto application = std::make_unique<Application>(L"Larkdash");
    application->scene = std::make_unique<KestrelScene>();
    const int result = application->Run(instance, showCommand);
    // The application's destructor destroys the scene.
    application.reset();
    return result;
}

// Linux starts here and hands over as Windows would: this program's instance, no previous
// instance, an empty command line and the default show command.
int main()
{
    wchar_t emptyCommandLine[] = L"";
    return wWinMain(GetModuleHandleW(nullptr), nullptr, emptyCommandLine, SW_SHOWDEFAULT);
}
