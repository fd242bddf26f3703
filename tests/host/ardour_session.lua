-- One step of a project's life in Ardour's headless session tool (ardour7-lua), run in a process
-- of its own: the tool cannot close a session and open another in one process.
--   TQ_STEP=save   creates the session TQ_SESSION_DIR ("project") with a MIDI track holding the
--                  plug-in TQ_PLUGIN of type TQ_TYPE (VST3 or LXVST), sets the parameters named in
--                  TQ_SET ("name<TAB>value" lines, normalised values) and saves it;
--   TQ_STEP=reload opens that session and saves it again.
-- Both then write every control input of the plug-in to TQ_VALUES as "index<TAB>name<TAB>value"
-- lines, values as the host reads them. When TQ_KINDS names a file, the save step also writes
-- there how Ardour shows each control input: "index<TAB>name<TAB>list<TAB>switch<TAB>steps<TAB>
-- labels" lines (list and switch 0 or 1; steps Ardour's count of steps, 0 for continuous; labels
-- the names of a list's items in the order of their values, joined by "|"). When TQ_TIMING names a
-- file, the save step writes there the microseconds Ardour took to create the plug-in and insert it
-- on the track (its first activation included); TQ_SET may then be left out.
local step = os.getenv("TQ_STEP")
local folder = os.getenv("TQ_SESSION_DIR")

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend ~= nil, "no Dummy backend")
backend:set_sample_rate(48000)
assert(AudioEngine:start(false) == 0, "the audio engine did not start")

-- Objects are kept in function locals: Ardour objects a script still holds can hang the exit.
local function the_plugin()
  for route in Session:get_routes():iter() do
    local proc = route:nth_plugin(0)
    if not proc:isnil() then
      return proc
    end
  end
  return nil
end

local function controls(proc, visit)
  local plug = proc:to_insert():plugin(0)
  local n = 0
  for j = 0, plug:parameter_count() - 1 do
    if plug:parameter_is_control(j) and plug:parameter_is_input(j) then
      visit(n, plug:parameter_label(j), j)
      n = n + 1
    end
  end
end

local function write_values(proc)
  local out = assert(io.open(os.getenv("TQ_VALUES"), "w"))
  controls(proc, function(n, name)
    local value = ARDOUR.LuaAPI.get_processor_param(proc, n)
    out:write(string.format("%d\t%s\t%.6f\n", n, name, value))
  end)
  out:close()
end

local function set_values(proc)
  if os.getenv("TQ_SET") == nil then
    return
  end
  local wanted = {}
  for line in io.lines(os.getenv("TQ_SET")) do
    local name, value = line:match("^(.-)\t(.*)$")
    if name ~= nil then
      wanted[name] = tonumber(value)
    end
  end
  controls(proc, function(n, name)
    if wanted[name] ~= nil then
      assert(ARDOUR.LuaAPI.set_processor_param(proc, n, wanted[name]), "could not set " .. name)
    end
  end)
end

local function write_kinds(proc)
  local plug = proc:to_insert():plugin(0)
  local out = assert(io.open(os.getenv("TQ_KINDS"), "w"))
  controls(proc, function(n, name, j)
    local _, t = plug:get_parameter_descriptor(j, ARDOUR.ParameterDescriptor())
    local desc = t[2]
    local items = {}
    for label, value in pairs(ARDOUR.LuaAPI.desc_scale_points(desc)) do
      items[#items + 1] = {label = label, value = value}
    end
    table.sort(items, function(a, b) return a.value < b.value end)
    local labels = {}
    for _, item in ipairs(items) do
      labels[#labels + 1] = item.label
    end
    out:write(string.format("%d\t%s\t%d\t%d\t%d\t%s\n", n, name, desc.enumeration and 1 or 0,
                            desc.toggled and 1 or 0, desc.rangesteps, table.concat(labels, "|")))
  end)
  out:close()
end

local function save_step()
  local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
                                        ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true,
                                        ARDOUR.PluginInfo(), nil, nil, 1, "Synth",
                                        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  assert(tracks:size() == 1, "no MIDI track")
  local start = ARDOUR.LuaAPI.monotonic_time()
  local proc = ARDOUR.LuaAPI.new_plugin(Session, os.getenv("TQ_PLUGIN"), ARDOUR.PluginType[os.getenv("TQ_TYPE")], "")
  assert(not proc:isnil(), "the plug-in is not in Ardour's plug-in cache")
  assert(tracks:front():add_processor_by_index(proc, 0, nil, true) == 0, "the plug-in was not inserted")
  local took = ARDOUR.LuaAPI.monotonic_time() - start
  if os.getenv("TQ_TIMING") ~= nil then
    local out = assert(io.open(os.getenv("TQ_TIMING"), "w"))
    out:write(string.format("%d\n", took))
    out:close()
  end
  set_values(proc)
  -- The engine runs a few cycles: the plug-in takes the values as a host's automation gives them.
  ARDOUR.LuaAPI.usleep(300000)
  write_values(proc)
  if os.getenv("TQ_KINDS") ~= nil then
    write_kinds(proc)
  end
end

local function reload_step()
  ARDOUR.LuaAPI.usleep(500000)
  local proc = the_plugin()
  assert(proc ~= nil, "the reopened session has no plug-in")
  write_values(proc)
end

if step == "save" then
  assert(create_session(folder, "project", 48000), "no session was created")
  save_step()
else
  assert(load_session(folder, "project"), "the session did not open")
  reload_step()
end
collectgarbage()
Session:save_state("")
collectgarbage()
close_session()
quit()
