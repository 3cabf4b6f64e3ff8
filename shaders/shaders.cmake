# larkdash_shader(<Name> <vert|frag>) for every shader object the pipelines load.

# The shadow map: depth only, from the light.
larkdash_shader(StaticMeshShadowMapVS vert)
larkdash_shader(SkeltalMeshShadowMapVS vert)

# Models: standard lighting in its unlit and lit variants.
larkdash_shader(FbxVertexShader vert)
larkdash_shader(FbxSkinAnimeVertexShader vert)
larkdash_shader(StaticMeshVertexShader vert)
larkdash_shader(SkeltalMeshVertexShader vert)
larkdash_shader(FbxPixelShader frag)
larkdash_shader(LightingPixelShader frag)
larkdash_shader(PhongShader frag)
larkdash_shader(BlinnPhongShader frag)
larkdash_shader(ToonShader frag)

# The toon outline post-pass.
larkdash_shader(PEEdgeDrawVS vert)
larkdash_shader(PEEdgeDrawPS frag)

# Sprites.
larkdash_shader(SpriteVertexShader vert)
larkdash_shader(ColorMixPixelShader frag)
