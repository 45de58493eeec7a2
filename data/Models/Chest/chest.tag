origin root 0 0 0 1 0 0 0
loot body 0 0 0.7 1 0 0 0
