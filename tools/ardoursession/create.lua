-- Step 1: a new session with one MIDI track playing the instrument; Ardour's
-- values are read at once, then the session is saved.
-- Globals set by the driver: dir, name, out, instrument.
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session (dir, name, 48000), "could not create the session")
info = nil
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
	if p.name == instrument then info = p end
end
assert (info, instrument .. " was not found (scan the bundle first)")
tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
	ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1, "Synth",
	ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
assert (tracks:size () == 1, "no track")
write_values (synth_insert (), out .. "/values-created.txt")
Session:save_state ("", false, false, false, false, false)
tracks, info = nil, nil
collectgarbage ()
close_session ()
print ("CREATED")
