-- Shared by the session steps: the instrument's insert on the "Synth" track
-- and every parameter's value as Ardour reads it.
function synth_insert ()
	local route = Session:route_by_name ("Synth")
	assert (not route:isnil (), "no Synth track")
	local insert = route:nth_plugin (0):to_insert ()
	assert (not insert:isnil (), "no instrument on the Synth track")
	return insert
end

-- One "VALUE <index> <value> <label>" line a parameter, into the file.
function write_values (insert, path)
	local plugin = insert:plugin (0)
	local file = assert (io.open (path, "w"))
	for i = 0, plugin:parameter_count () - 1 do
		local value, _ = ARDOUR.LuaAPI.get_plugin_insert_param (insert, i, true)
		file:write (string.format ("VALUE %d %.9g %s\n", i, value, plugin:parameter_label (i)))
	end
	file:close ()
end
