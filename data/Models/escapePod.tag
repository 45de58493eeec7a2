beacon beacon 0 0 0.1 1 0 0 0
exhaust capsule -0.7 0 0 0 0 0 1
