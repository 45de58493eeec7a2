center root 0 0 0.5 1 0 0 0
top root 0 0 1.5 1 0 0 0
