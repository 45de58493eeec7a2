origin root 0 0 0 1 0 0 0
top core 0 0 0.5 1 0 0 0
