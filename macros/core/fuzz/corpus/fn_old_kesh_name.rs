fn __kesh_atexit() {}
