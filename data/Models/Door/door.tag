origin root 0 0 0 1 0 0 0
lock leaf 1.8 0.1 1 1 0 0 0
