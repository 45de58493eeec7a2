origin root 0 0 0 1 0 0 0
top knot 0 0 0.15 1 0 0 0
