// A library whose only resources are icons (IconLib.rc); it has no code.
