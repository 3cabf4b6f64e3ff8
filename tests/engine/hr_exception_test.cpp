/*
 * Checks HrException and its helper: the message is "HRESULT of 0x" and the code as eight
 * upper-case hex digits, ThrowIfFailed throws only for failing codes and the exception is caught
 * as std::runtime_error, and HRESULT_FROM_WIN32 maps Win32 codes to HRESULTs.
 */
#include "engine/HrException.h"

#include <gtest/gtest.h>

namespace {

struct MessageCase {
    HRESULT hr;
    const char* message;
};

TEST(HrException, MessageNamesTheResultInEightUpperCaseHexDigits)
{
    // The last case shows the zero padding: 14 prints as 0000000E rather than E.
    const MessageCase cases[] = {
        {E_FAIL, "HRESULT of 0x80004005"},
        {DXGI_ERROR_DEVICE_REMOVED, "HRESULT of 0x887A0005"},
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "HRESULT of 0x80070002"},
        {14, "HRESULT of 0x0000000E"},
    };
    for (const MessageCase& test : cases) {
        const HrException exception(test.hr);
        EXPECT_STREQ(exception.what(), test.message);
        EXPECT_EQ(exception.hr, test.hr);
    }
}

TEST(HrException, CopiesKeepMessageAndResultAndCatchAsStandardExceptions)
{
    try {
        ThrowIfFailed(E_OUTOFMEMORY);
        FAIL() << "a failed result throws";
    } catch (const std::exception& caught) {
        // The dynamic_cast proves the thrown object is an HrException, which catching by
        // std::exception alone would not show.
        const auto* exception = dynamic_cast<const HrException*>(&caught);
        ASSERT_NE(exception, nullptr);
        const HrException copy = *exception;
        EXPECT_EQ(copy.hr, E_OUTOFMEMORY);
        EXPECT_STREQ(copy.what(), "HRESULT of 0x8007000E");
        EXPECT_NE(dynamic_cast<const std::runtime_error*>(&caught), nullptr);
    }
}

TEST(HrException, OnlyFailedResultsThrow)
{
    EXPECT_NO_THROW(ThrowIfFailed(S_OK));
    // S_FALSE is 1, a success code, so it does not throw even though it is not S_OK.
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
    EXPECT_NO_THROW(ThrowIfFailed(HRESULT_FROM_WIN32(ERROR_SUCCESS)));
    EXPECT_THROW(ThrowIfFailed(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), HrException);
}

TEST(HrException, Win32ErrorsBecomeHresults)
{
    EXPECT_EQ(HRESULT_FROM_WIN32(0), 0);
    EXPECT_EQ(HRESULT_FROM_WIN32(2), static_cast<HRESULT>(0x80070002));
    // For 0x12345, only 0x2345 is kept under the 0x8007 prefix.
    EXPECT_EQ(HRESULT_FROM_WIN32(0x12345), static_cast<HRESULT>(0x80072345)) << "only the low word is kept";
    EXPECT_EQ(HRESULT_FROM_WIN32(E_FAIL), E_FAIL) << "an HRESULT stays as it is";
}

}  // namespace
