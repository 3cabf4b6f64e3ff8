/*
 * Checks the kernel-side Win32 calls of this platform layer by calling them under their API names
 * and comparing the results: auto- and manual-reset events, timed and cross-thread waits, finding
 * libraries and modules by name, a performance counter that can run from a virtual or a real
 * source, COM initialisation counted per thread, captured debugger output, UTF-8 conversion and
 * bounded formatting. Each test runs under the Win32Test fixture. The platform::testing helpers
 * set or read state that the plain API has no call for, such as the counter source and the
 * collected debugger text.
 */
#include "support/win32_test.h"

#include <windows.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

using KernelTest = Win32Test;

TEST_F(KernelTest, AutoResetEventIsConsumedByTheWaitThatSeesIt)
{
    // The initial state TRUE makes the event start signalled, so the first zero-timeout wait
    // succeeds. Because the event is auto-reset, that wait also clears it, so the second wait
    // times out.
    const HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, FALSE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, FALSE), WAIT_TIMEOUT);
    // Setting an auto-reset event that is already set leaves it set only once, so only one of the
    // next two waits succeeds.
    SetEvent(event);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "signals do not add up";
    EXPECT_TRUE(CloseHandle(event));
}

TEST_F(KernelTest, ManualResetEventStaysSignalledUntilReset)
{
    // This event is manual-reset (TRUE) and starts unsignalled (FALSE). A successful wait does not
    // clear it, so it stays signalled until ResetEvent.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST_F(KernelTest, WaitEndsWhenAnotherThreadSignalsOrWhenTheTimeRunsOut)
{
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const auto start = std::chrono::steady_clock::now();
    // Nothing sets this event, so the wait returns WAIT_TIMEOUT and takes close to the full 30 ms.
    // The check against 25 ms allows 5 ms less than was asked for.
    EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));

    // The thread sets the event after 10 ms, so the INFINITE wait below can only end through this
    // signal.
    std::thread signaller([event] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObjectEx(event, INFINITE, FALSE), WAIT_OBJECT_0);
    // The thread is joined before CloseHandle, so the handle stays open for as long as the thread
    // may use it.
    signaller.join();
    CloseHandle(event);
}

TEST_F(KernelTest, EventErrors)
{
    // A non-null name is refused: the call returns nullptr and sets ERROR_NOT_SUPPORTED. Both
    // sides are passed through HRESULT_FROM_WIN32 before they are compared.
    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, L"Shared"), nullptr);
    EXPECT_EQ(HRESULT_FROM_WIN32(GetLastError()), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
    // A null handle makes the wait fail instead of time out. INVALID_HANDLE_VALUE is not taken as
    // an event: SetEvent returns FALSE and sets ERROR_INVALID_HANDLE.
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Narrow-character callers (the ImGui DX12 backend) reach the same objects and errors.
TEST_F(KernelTest, NarrowCharacterCallsMatchTheWideOnes)
{
    // The narrow and wide loads must return the same module handle, and GetModuleHandleA matches
    // the name whatever its case. An unknown library fails with ERROR_MOD_NOT_FOUND, and a null
    // module name gives nullptr here.
    EXPECT_EQ(LoadLibraryA("d3d12.dll"), LoadLibraryW(L"d3d12.dll"));
    EXPECT_NE(GetModuleHandleA("D3D12.DLL"), nullptr);
    EXPECT_EQ(GetModuleHandleA("d3d12.dll"), GetModuleHandleW(L"d3d12.dll"));
    EXPECT_EQ(LoadLibraryA("missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);

    // CreateEvent is the macro that picks the narrow or wide call from the build's character set.
    // Either way it must act as CreateEventW does, including refusing names.
    const HANDLE event = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "Shared"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

    // ZeroMemory clears only the count it is given: the first three bytes become 0 and the fourth
    // stays 4.
    unsigned char bytes[4] = {1, 2, 3, 4};
    ZeroMemory(bytes, 3);
    EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], 0);
    EXPECT_EQ(bytes[3], 4);
}

// A library asked for by its path is found by the name at its end, whichever separator comes
// before it, in both the wide and the narrow calls.
TEST_F(KernelTest, ALibraryIsFoundByTheNameAtTheEndOfItsPath)
{
    struct Case {
        const char* path;
        bool found;   // as d3d12.dll
    };
    // Backslash, slash and mixed separators all work, and case is ignored. Only the exact final
    // name matches: notd3d12.dll ends in d3d12.dll but must still fail.
    const Case cases[] = {
        {"C:\\Windows\\System32\\d3d12.dll", true},
        {"/usr/lib/d3d12.dll", true},
        {"C:\\Windows/System32\\D3D12.DLL", true},
        {"C:\\Windows\\System32\\missing.dll", false},
        {"C:\\Windows\\System32\\notd3d12.dll", false},
    };
    const HMODULE d3d12 = LoadLibraryW(L"d3d12.dll");
    ASSERT_NE(d3d12, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string narrow = c.path;
        // The wide path is built by widening one char at a time, which works because every path
        // here is ASCII.
        const std::wstring wide(narrow.begin(), narrow.end());
        // A failing case leaves ERROR_MOD_NOT_FOUND behind. Clearing the error here keeps the next
        // successful case from reading that old code.
        SetLastError(ERROR_SUCCESS);
        const HMODULE expected = c.found ? d3d12 : nullptr;
        EXPECT_EQ(LoadLibraryW(wide.c_str()), expected);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.found ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND));
        // The LOAD_LIBRARY_SEARCH_SYSTEM32 flag must not change the result; the Ex form finds
        // libraries by the same name rule.
        EXPECT_EQ(LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), expected);
        EXPECT_EQ(LoadLibraryA(narrow.c_str()), expected);
    }
}

TEST_F(KernelTest, VirtualPerformanceCounterMovesOnlyWhenAdvanced)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, platform::testing::PerformanceCounterFrequency());

    // From here the counter is virtual and starts at 1000. Reading it twice without advancing
    // gives 1000 both times, and advancing by 25 gives exactly 1025.
    platform::testing::UseVirtualPerformanceCounter(1000);
    LARGE_INTEGER first{};
    LARGE_INTEGER second{};
    QueryPerformanceCounter(&first);
    QueryPerformanceCounter(&second);
    EXPECT_EQ(first.QuadPart, 1000);
    EXPECT_EQ(second.QuadPart, 1000);

    platform::testing::AdvancePerformanceCounter(25);
    QueryPerformanceCounter(&second);
    EXPECT_EQ(second.QuadPart, 1025);

    // One 60th of a second opens a frame gate that compares in single precision.
    platform::testing::AdvancePerformanceCounterSeconds(1.0 / 60.0);
    QueryPerformanceCounter(&first);
    // The tick difference and the frequency are both turned into float, as a single-precision gate
    // would do. 0.016666668f is the float nearest to 1/60, so the advance must not fall even one
    // tick short of a 60th.
    const float elapsed = static_cast<float>(first.QuadPart - second.QuadPart) / static_cast<float>(frequency.QuadPart);
    EXPECT_GE(elapsed, 0.016666668f);
    EXPECT_LT(elapsed, 0.0167f);
}

TEST_F(KernelTest, RealPerformanceCounterNeverGoesBack)
{
    // The counter is switched to virtual and then back, to check that UseRealPerformanceCounter
    // restores a live source: its readings are positive and never go down.
    platform::testing::UseVirtualPerformanceCounter();
    platform::testing::UseRealPerformanceCounter();
    LARGE_INTEGER first{};
    LARGE_INTEGER second{};
    QueryPerformanceCounter(&first);
    QueryPerformanceCounter(&second);
    EXPECT_GT(first.QuadPart, 0);
    EXPECT_GE(second.QuadPart, first.QuadPart);
}

TEST_F(KernelTest, ComInitialisationCountsPerThread)
{
    // The first call on a thread returns S_OK, a repeat with the same model returns S_FALSE, and a
    // different model returns RPC_E_CHANGED_MODE. Only the first two calls count, so the count is
    // 2.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "already initialised is no failure";
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(platform::testing::ComInitializationCount(), 2);
    // The other thread gets S_OK, because the count kept for this thread does not carry over to
    // it.
    std::thread([] { EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }).join();
    // Two calls undo the two counted initialisations. The count read here reaches 0 without
    // anything from the other thread, and a new CoInitializeEx returns S_OK again.
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many does no harm
    EXPECT_EQ(platform::testing::ComInitializationCount(), 0);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
}

TEST_F(KernelTest, DebuggerOutputIsCapturedAsUtf8)
{
    OutputDebugStringW(L"Application hit a problem: ");
    OutputDebugStringA("HRESULT of 0x887A0005");
    OutputDebugStringW(L"\nTerminating.\n");
    OutputDebugStringW(L"Gr\u00FC\u00DFe \u2713");
    // A null narrow string adds nothing. The captured text joins the narrow and wide calls in
    // order, and wide non-ASCII text is stored as UTF-8 bytes.
    OutputDebugStringA(nullptr);
    EXPECT_EQ(platform::testing::DebuggerOutput(),
              "Application hit a problem: HRESULT of 0x887A0005\nTerminating.\nGr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93");
    platform::testing::ClearDebuggerOutput();
    EXPECT_EQ(platform::testing::DebuggerOutput(), "");
}

TEST_F(KernelTest, WideTextBecomesUtf8WithTheNeededSizeAskedFirst)
{
    const wchar_t* text = L"Gr\u00FC\u00DFe/\u2713";
    // A null buffer of size 0 asks only for the size. With a length of -1 the count includes the
    // terminator: G, r, e and / take 1 byte each, the two characters below U+0800 take 2 each, and
    // the one above takes 3, which with the terminator gives 12.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(needed, 12) << "the terminator counts";
    char buffer[16] = {'x'};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, needed, nullptr, nullptr), needed);
    EXPECT_STREQ(buffer, "Gr\xC3\xBC\xC3\x9F" "e/\xE2\x9C\x93");
    // With an explicit count of 2, only "Gr" is converted; no terminator is written or counted.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 2, buffer, 16, nullptr, nullptr), 2) << "a counted part only";

    // A buffer one byte short of 12 makes the call fail with 0 and ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, needed - 1, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    BOOL usedDefault = FALSE;
    // For CP_UTF8, any usedDefault pointer is refused, even when the buffer is large enough.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, 16, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "UTF-8 has no default character";
}

TEST_F(KernelTest, BoundedFormattingRefusesTextThatDoesNotFit)
{
    char text[16];
    // The array form takes the size of 16 from the array itself. It returns the length without the
    // terminator: 5 for "key-7".
    EXPECT_EQ(sprintf_s(text, "%s-%d", "key", 7), 5);
    EXPECT_STREQ(text, "key-7");
    // "sixteen letters!" is 16 characters and needs 17 bytes with its terminator, one more than
    // the array holds. The call returns -1 and leaves an empty string, not a shortened one.
    EXPECT_EQ(sprintf_s(text, "%s", "sixteen letters!"), -1);
    EXPECT_STREQ(text, "");

    wchar_t name[8];
    // "Lark_03" is 7 characters, and with its terminator it fills name[8] exactly. "Larkdash_03"
    // needs 12, so it is refused and name is left empty.
    EXPECT_EQ(swprintf_s(name, L"%ls_%02d", L"Lark", 3), 7);
    EXPECT_EQ(std::wstring(name), L"Lark_03");
    EXPECT_EQ(swprintf_s(name, L"%ls_%02d", L"Larkdash", 3), -1);
    EXPECT_EQ(name[0], L'\0');
}

}  // namespace
