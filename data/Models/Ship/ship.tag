muzzle turret 0.8 0 0.1 1 0 0 0
exhaust_l engine_l -0.2 0 0 0 0 0 1
exhaust_r engine_r -0.2 0 0 0 0 0 1
tag_engine hull -1.6 0 1 0 0 0 1
tag_top hull -0.6 0 1.3 1 0 0 0
tag_wing hull 0 0 0.7 0 1 0 0
tag_helmet hull 0 0 0 1 0 0 0
