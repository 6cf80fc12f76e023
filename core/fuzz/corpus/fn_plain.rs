fn café() { setup("ünï"); }
