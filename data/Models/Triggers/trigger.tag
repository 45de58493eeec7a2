origin root 0 0 0 1 0 0 0
grip handle 0 0 0.75 1 0 0 0
