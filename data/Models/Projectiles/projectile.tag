origin root 0 0 0 1 0 0 0
tip core 0.6 0 0 1 0 0 0
tail core -0.6 0 0 0 0 0 1
