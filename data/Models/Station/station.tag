dock_a ring 3 0 0 1 0 0 0
dock_b ring -3 0 0 0 0 0 1
beacon antenna 0 0 1 1 0 0 0
