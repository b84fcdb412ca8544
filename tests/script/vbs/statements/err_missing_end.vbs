If True Then
    WScript.Echo 1
' expect error: 1014 Expected 'End'
