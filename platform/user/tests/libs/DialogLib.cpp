// A library whose only resources are a dialog and the icon it shows (DialogLib.rc); it
// has no code.
