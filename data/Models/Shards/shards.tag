center root 0 0 0 1 0 0 0
glint root 0 0 0.24 1 0 0 0
