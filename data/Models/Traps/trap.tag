origin root 0 0 0 1 0 0 0
top top 0 0 0.2 1 0 0 0
