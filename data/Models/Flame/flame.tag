top flame 0 0 1.4 1 0 0 0
base root 0 0 0 1 0 0 0
