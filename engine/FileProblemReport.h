// Saying why a data file could not be used. A loader that goes on without its file (a texture, a
// sound, a model) reports it here, once; a reader whose failure ends the program puts the same
// words in its exception.
#pragma once

#include <windows.h>

#include <string>

// The reason a reader's failure result gives, in a few words: "no such file", "is a directory",
// "cut short", ...; the result's own text for one without words of its own.
std::string DescribeFileFailure(HRESULT result, const wchar_t* path);

// The path as the debugger output shows it (UTF-8).
std::string PathText(const wchar_t* path);

// Writes "<what> <path>: <reason>" as one line on the debugger output, unless the last line about
// this file and this `what` gave the same reason: a load retried every frame says it once. What
// is kept is one reason a file.
void ReportFileProblem(const char* what, const wchar_t* path, const std::string& reason);

// Forgets what was said, as in a new process.
void ForgetReportedFileProblems();
