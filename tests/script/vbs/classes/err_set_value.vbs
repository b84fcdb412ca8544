Set x = 5
' expect error: 424 Object required
