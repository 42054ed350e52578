-- Step 2: the session reopened with its chord region; the chord is written
-- into the region through Ardour's model, the session is exported twice,
-- Ardour's values are read and the session is saved.
-- Globals set by the driver: dir, name, out.
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (load_session (dir, name), "could not load the session")
route = Session:route_by_name ("Synth")
playlist = route:to_track ():playlist ()
regions = playlist:region_list ()
assert (regions:size () == 1, "expected one region, found " .. regions:size ())
region = nil
for r in regions:iter () do region = r:to_midiregion () end
assert (not region:isnil (), "the region is not a MIDI region")
model = region:midi_source (0):model ()
command = model:new_note_diff_command ("chord")
for _, note in ipairs ({ 60, 64, 67, 71 }) do
	command:add (ARDOUR.LuaAPI.new_noteptr (1, Temporal.Beats (0, 0), Temporal.Beats (4, 0), note, 100))
end
model:apply_command (Session, command)
local notes = 0
for _ in ARDOUR.LuaAPI.note_list (model):iter () do notes = notes + 1 end
print ("NOTES " .. notes)
insert = synth_insert ()
write_values (insert, out .. "/values-before-export.txt")

local rate = Session:nominal_sample_rate ()
-- One export object for both renders, never collected while a session is
-- open: Ardour 7.3 frees the export channels of a collected one under its
-- export handler (a later export, or closing the session, then frees them
-- again).
exporter = Session:simple_export ()
collectgarbage ("stop")
for run = 1, 2 do
	exporter:set_name ("render" .. run)
	exporter:set_folder (out)
	exporter:set_range (0, 5 * rate)
	exporter:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348") -- "WAV @ session-rate"
	assert (exporter:check_outputs (), "nothing to export")
	assert (exporter:run_export (), "export " .. run .. " failed")
	print ("EXPORTED " .. run)
	io.stdout:flush ()
end
write_values (insert, out .. "/values-saved.txt")
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("SAVED")
io.stdout:flush ()
