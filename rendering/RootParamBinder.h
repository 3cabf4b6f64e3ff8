// Per-object root bindings of the standard lighting pipeline that differ by variant: each binder
// owns one root parameter and returns the index after it. lastBoundName is a cache owned by the
// calling draw, so that a light shared by consecutive objects is bound once.
#pragma once

#include <d3d12.h>

#include <cstdint>
#include <string>

class Application;
class FBXCharacterData;

using RootParamBinder = uint32_t (*)(uint32_t rootIndex, std::wstring& lastBoundName, Application* app,
                                     ID3D12GraphicsCommandList* list, FBXCharacterData* object);

// Binds nothing.
uint32_t RootParamNone(uint32_t rootIndex, std::wstring& lastBoundName, Application* app,
                       ID3D12GraphicsCommandList* list, FBXCharacterData* object);
// The object's bone palette (its buffer at its model's bone-buffer index).
uint32_t RootParamBones(uint32_t rootIndex, std::wstring& lastBoundName, Application* app,
                        ID3D12GraphicsCommandList* list, FBXCharacterData* object);
// The colour buffer of the ambient light the object names, unless that name was bound last.
uint32_t RootParamAmbient(uint32_t rootIndex, std::wstring& lastBoundName, Application* app,
                          ID3D12GraphicsCommandList* list, FBXCharacterData* object);
// The colour-and-direction buffer of the directional light the object names, unless bound last.
uint32_t RootParamDirectional(uint32_t rootIndex, std::wstring& lastBoundName, Application* app,
                              ID3D12GraphicsCommandList* list, FBXCharacterData* object);
