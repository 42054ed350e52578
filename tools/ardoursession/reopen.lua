-- Step 3: the saved session reopened; Ardour's values are read.
-- Globals set by the driver: dir, name, out.
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (load_session (dir, name), "could not load the session")
write_values (synth_insert (), out .. "/values-reopened.txt")
collectgarbage ()
close_session ()
print ("REOPENED")
