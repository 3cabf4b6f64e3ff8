// The HLSL compiler as a program calls it at run time: D3DCompile makes SPIR-V for our Direct3D 12
// stand-in (see platform/d3d12/hlsl_compiler.h for how registers and semantics come out),
// D3DStripShader copies a compiled shader object once it has found it whole, and D3DCreateBlob
// hands out an empty blob.
#pragma once

#include <d3d12.h>

// Flags1 of D3DCompile. Those that only steer optimisation, validation or debug information are
// accepted and change nothing here; the matrix packing flags are honoured; the rest are refused.
#define D3DCOMPILE_DEBUG (1 << 0)
#define D3DCOMPILE_SKIP_VALIDATION (1 << 1)
#define D3DCOMPILE_SKIP_OPTIMIZATION (1 << 2)
#define D3DCOMPILE_PACK_MATRIX_ROW_MAJOR (1 << 3)
#define D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR (1 << 4)
#define D3DCOMPILE_PARTIAL_PRECISION (1 << 5)
#define D3DCOMPILE_FORCE_VS_SOFTWARE_NO_OPT (1 << 6)
#define D3DCOMPILE_FORCE_PS_SOFTWARE_NO_OPT (1 << 7)
#define D3DCOMPILE_NO_PRESHADER (1 << 8)
#define D3DCOMPILE_AVOID_FLOW_CONTROL (1 << 9)
#define D3DCOMPILE_PREFER_FLOW_CONTROL (1 << 10)
#define D3DCOMPILE_ENABLE_STRICTNESS (1 << 11)
#define D3DCOMPILE_ENABLE_BACKWARDS_COMPATIBILITY (1 << 12)
#define D3DCOMPILE_IEEE_STRICTNESS (1 << 13)
#define D3DCOMPILE_OPTIMIZATION_LEVEL0 (1 << 14)
#define D3DCOMPILE_OPTIMIZATION_LEVEL1 0
#define D3DCOMPILE_OPTIMIZATION_LEVEL2 ((1 << 14) | (1 << 15))
#define D3DCOMPILE_OPTIMIZATION_LEVEL3 (1 << 15)
#define D3DCOMPILE_WARNINGS_ARE_ERRORS (1 << 18)
#define D3DCOMPILE_RESOURCES_MAY_ALIAS (1 << 19)
#define D3DCOMPILE_ENABLE_UNBOUNDED_DESCRIPTOR_TABLES (1 << 20)
#define D3DCOMPILE_ALL_RESOURCES_BOUND (1 << 21)
#define D3DCOMPILE_DEBUG_NAME_FOR_SOURCE (1 << 22)
#define D3DCOMPILE_DEBUG_NAME_FOR_BINARY (1 << 23)

// uStripFlags of D3DStripShader.
typedef enum D3DCOMPILER_STRIP_FLAGS {
    D3DCOMPILER_STRIP_REFLECTION_DATA = 0x00000001,
    D3DCOMPILER_STRIP_DEBUG_INFO = 0x00000002,
    D3DCOMPILER_STRIP_TEST_BLOBS = 0x00000004,
    D3DCOMPILER_STRIP_PRIVATE_DATA = 0x00000008,
    D3DCOMPILER_STRIP_ROOT_SIGNATURE = 0x00000010,
    D3DCOMPILER_STRIP_FORCE_DWORD = 0x7fffffff,
} D3DCOMPILER_STRIP_FLAGS;

// pInclude value asking for #include files to be read from disk, relative to the including file.
#define D3D_COMPILE_STANDARD_FILE_INCLUDE (reinterpret_cast<ID3DInclude*>(static_cast<UINT_PTR>(1)))

extern "C" {

// Compiles one vertex ("vs_5_0", "vs_5_1", "vs_6_0" to "vs_6_7") or pixel ("ps_...") shader.
// On success *ppCode holds SPIR-V whose entry point is named "main" whatever pEntrypoint was.
// A shader that does not compile gives E_FAIL and the compiler's messages in *ppErrorMsgs.
HRESULT WINAPI D3DCompile(LPCVOID pSrcData, SIZE_T SrcDataSize, LPCSTR pSourceName,
                          const D3D_SHADER_MACRO* pDefines, ID3DInclude* pInclude, LPCSTR pEntrypoint,
                          LPCSTR pTarget, UINT Flags1, UINT Flags2, ID3DBlob** ppCode, ID3DBlob** ppErrorMsgs);

typedef HRESULT(WINAPI* pD3DCompile)(LPCVOID pSrcData, SIZE_T SrcDataSize, LPCSTR pFileName,
                                     const D3D_SHADER_MACRO* pDefines, ID3DInclude* pInclude, LPCSTR pEntrypoint,
                                     LPCSTR pTarget, UINT Flags1, UINT Flags2, ID3DBlob** ppCode,
                                     ID3DBlob** ppErrorMsgs);

// A copy of a compiled shader object. Ours are SPIR-V with no parts to take out, so only
// uStripFlags 0 is done (others: E_NOTIMPL). Bytes that are the start of a shader object but not
// all of it give HRESULT_FROM_WIN32(ERROR_HANDLE_EOF); bytes that are none give
// D3DERR_INVALIDCALL (0x8876086C) as on Windows; a null ppStrippedBlob gives E_FAIL as there.
HRESULT WINAPI D3DStripShader(LPCVOID pShaderBytecode, SIZE_T BytecodeLength, UINT uStripFlags,
                              ID3DBlob** ppStrippedBlob);

// A blob of Size zero bytes.
HRESULT WINAPI D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob);

}  // extern "C"
