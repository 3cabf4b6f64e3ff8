# larkdash_shader(<Name> <vert|frag>) for every shader object the pipelines load.
larkdash_shader(StaticMeshShadowMapVS vert)
larkdash_shader(SkeltalMeshShadowMapVS vert)
