top center 0 0 1 1 0 0 0
bottom center 0 0 -1 0 1 0 0
tag_engine center -1 0 0 0 0 0 1
