origin root 0 0 0 1 0 0 0
light flame 0 0 1.75 1 0 0 0
