muzzle turret 0.8 0 0.1 1 0 0 0
exhaust_l engine_l -0.2 0 0 0 0 0 1
exhaust_r engine_r -0.2 0 0 0 0 0 1
