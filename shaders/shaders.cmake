# larkdash_shader(<Name> <vert|frag>) for every shader object the pipelines load.
