// Why the last call of an importer failed: a code and a reason in words.
#pragma once

#include <string>

class FbxStatus {
public:
    enum EStatusCode { eSuccess, eInvalidFile };

    EStatusCode GetCode() const { return m_code; }
    bool Error() const { return m_code != eSuccess; }
    // The reason for the failure; empty when there was none.
    const char* GetErrorString() const { return m_message.c_str(); }

    void SetCode(EStatusCode code, const std::string& message)
    {
        m_code = code;
        m_message = message;
    }
    void Clear() { SetCode(eSuccess, std::string()); }

private:
    EStatusCode m_code = eSuccess;
    std::string m_message;
};
