origin root 0 0 0 1 0 0 0
tip head 0 0 0.2 1 0 0 0
