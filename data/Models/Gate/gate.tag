origin root 0 0 0 1 0 0 0
center glow 0 0 1.4 1 0 0 0
