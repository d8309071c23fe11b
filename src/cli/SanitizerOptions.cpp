// Options for sanitizer builds of shotlinker-cli and of the window program
// (linked into both); ignored otherwise.
//
// libgphoto2 2.5's port libraries leak a few bytes each time the port list
// is loaded, and its USB port library a few more for every model it looks
// for (the "auto" backend looks for a camera on USB). The allocations sit in
// libraries that are unloaded again, so only a full unwind reaches the
// libgphoto2 calls the suppressions name; without them every run of a
// sanitizer build would end with a leak report and a failing exit code.
// Debian's canon camera library leaks as well (the drive name it asks the
// camera for on every listing and storage query, and its private data when
// an initialisation fails, and a block in the event poll a connected window
// runs while idle); it is unloaded by then, so the libgphoto2 functions
// that called it are named instead.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:gp_port_info_list_load\n"
           "leak:gp_port_usb_find_device\n"
           "leak:gp_camera_init\n"
           "leak:gp_camera_capture\n"
           "leak:gp_camera_get_storageinfo\n"
           "leak:gp_filesystem_list_folders\n"
           "leak:gp_camera_wait_for_event\n";
}
