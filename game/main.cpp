// The program's entry point: the application with the game's scene controller.
#include <windows.h>

#include <iterator>
#include <memory>
#include <string>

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

namespace {

// The game reads its data from Resources/ in the working folder. A folder counts as the game's
// only when that holds the compiled shaders: the source tree has Resources/ too, without them.
bool HoldsTheGamesData(const std::wstring& folder)
{
    const DWORD attributes = GetFileAttributesW((folder + L"Resources/shaders").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Started from Explorer, a Windows program works in its own folder. Started from anywhere else
// here, it does the same, unless the working folder holds data of its own.
void WorkBesideTheProgramUnlessTheDataIsHere()
{
    if (HoldsTheGamesData(L"")) return;
    wchar_t program[4096];
    const DWORD length = GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
    if (length == 0 || length >= std::size(program)) {
        // Start-up then names a file it could not read; this says why it did not look beside the program.
        OutputDebugStringA("cannot read the program's own folder: its path is not known\n");
        return;
    }
    std::wstring folder(program, length);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    // Where neither folder has the data, start-up says which file it could not read.
    if (HoldsTheGamesData(folder)) SetCurrentDirectoryW(folder.c_str());
}

}  // namespace

// Linux starts here and hands over as Windows would: this program's instance, no previous
// instance, an empty command line and the default show command, in the program's own folder.
int main()
{
    WorkBesideTheProgramUnlessTheDataIsHere();
    wchar_t emptyCommandLine[] = L"";
    return wWinMain(GetModuleHandleW(nullptr), nullptr, emptyCommandLine, SW_SHOWDEFAULT);
}
