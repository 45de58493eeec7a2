contents body 0 0 0 1 0 0 0
lid_handle lid 0 0.9 0.1 1 0 0 0
loot body 0 0 0.6 1 0 0 0
