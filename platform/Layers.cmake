# The platform's layers, lowest first: the one place that says which part of the stand-in
# may use which. A layer uses only the layers it names (and, through them, those below);
# nothing of a layer above it.
#
#   kernel     handles, machines and their events.log, paths, files, modules, processes,
#              threads, synchronisation, shared sections, code pages, security
#   registry   the registry on SQLite
#   tasks      the task folder's .job files (Task Scheduler 1.0's work items) and the
#              start of the live alarm jobs
#   desktop    the window manager in three parts, each on the ones before it:
#                protocol  what crosses desktop.sock
#                server    desktopd's core; a process without desktopd runs it in-process
#                client    windows, messages, hooks, the notification area, logon sessions
#   machine    the emulated hardware and the OS power side (powrprof.dll, power broadcasts,
#              the battery alarms, which run the alarm jobs of tasks)
#   gdi        GDI objects, device contexts and every drawing entry point; the drawing
#              itself (on cairo and pango) is gdi/draw's libqwgdidraw.so, which qwgdi
#              loads on the first call that draws, so that no layer below it, none of
#              their tests and no program that only makes objects maps cairo
#   user       the visible desktop on the desktop client and gdi: painting's device contexts
#              over each top-level window's surface (BeginPaint, GetDC), the dialog manager,
#              the standard controls, the drawn message box; to come: input
#   com        the component runtime: apartments, creation from HKEY_CLASSES_ROOT, in-process
#              servers, task memory, BSTR and VARIANT, the registrar (ole32.dll, oleaut32.dll)
#   tasks/scheduler  Task Scheduler 1.0 as the machine's own class (CLSID_CTaskScheduler)
#              on the task folder of tasks and the component runtime
#   comctl     the common controls, "comctl32.dll", on user: trackbar, list view, status bar,
#              image lists
#   propsheet  property sheets and wizards (PropertySheetA), on user
#   comdlg     the open and save dialogs (comdlg32.dll), on user
#   shell      ShellExecute, the desktop folder and its icon extraction
#
# Each layer is a shared library in build/lib (libqwkernel.so ...). Its headers ("kernel/X.h")
# are found only through its own include root, and it is linked with -z defs: including a
# higher layer's header fails to compile, calling a function only a higher layer implements
# fails to link. The win32 declarations (include/win32) are the system's headers, seen by
# every layer, whichever layer implements them.
#
# A lower layer that must hear from a higher one offers a registration the higher one makes
# from a static initialiser when it is loaded: MachineInitialiserRegistration and
# SystemModuleRegistration (kernel/Machine.h, kernel/ModuleTable.h).
#
# Above every layer: qwplatform (all of them, for programs and the product's libraries),
# the application framework (afx/), the test support (testsupport/).

qw_layer(qwkernel FOLDER kernel PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
qw_layer(qwregistry FOLDER registry DEPENDS qwkernel PRIVATE PkgConfig::SQLITE3)
qw_layer(qwdesktopprotocol FOLDER desktop/protocol)
qw_layer(qwdesktopserver FOLDER desktop/server DEPENDS qwdesktopprotocol qwkernel)
qw_layer(qwdesktop FOLDER desktop/client DEPENDS qwdesktopserver qwdesktopprotocol qwkernel
         PRIVATE ${CMAKE_DL_LIBS})
qw_layer(qwtasks FOLDER tasks DEPENDS qwkernel)
qw_layer(qwmachine FOLDER machine DEPENDS qwdesktop qwregistry qwtasks qwkernel)
qw_layer(qwgdi FOLDER gdi DEPENDS qwkernel PRIVATE ${CMAKE_DL_LIBS})
qw_layer(qwuser FOLDER user DEPENDS qwgdi qwdesktop)
qw_layer(qwcom FOLDER com DEPENDS qwregistry qwkernel)
qw_layer(qwtaskscheduler FOLDER tasks/scheduler DEPENDS qwtasks qwcom qwregistry qwkernel)
# It reaches its objects only through the component runtime, so it exports nothing else
# (ComObject.h names what tests see): the interface ids of the headers stay its own, and
# no server library that brings it into a process ends up holding them for it, which
# would keep that server from being unloaded.
target_compile_options(qwtaskscheduler PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
# Once loaded it stays: the runtime's table of the machine's classes holds its class object.
target_link_options(qwtaskscheduler PRIVATE LINKER:-z,nodelete)
qw_layer(qwcomctl FOLDER comctl DEPENDS qwuser)
qw_layer(qwpropsheet FOLDER propsheet DEPENDS qwuser)
qw_layer(qwcomdlg FOLDER comdlg DEPENDS qwuser)
qw_layer(qwshell FOLDER shell DEPENDS qwcom qwkernel)
