top crystal 0 0 0.75 1 0 0 0
base root 0 0 0 1 0 0 0
