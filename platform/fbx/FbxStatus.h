// How an FBX operation ended: a code and, for a failure, the reader's own words for it.
#pragma once

#include <string>

class FbxStatus {
public:
    enum EStatusCode { eSuccess, eFailure, eInvalidParameter, eInvalidFile };

    EStatusCode GetCode() const { return m_code; }
    bool Error() const { return m_code != eSuccess; }
    // Empty after a success.
    const char* GetErrorString() const { return m_message.c_str(); }

    void SetCode(EStatusCode code, const char* message = nullptr)
    {
        m_code = code;
        m_message = message != nullptr ? message : "";
    }
    void Clear() { SetCode(eSuccess); }

private:
    EStatusCode m_code = eSuccess;
    std::string m_message;
};
