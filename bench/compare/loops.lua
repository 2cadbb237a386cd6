-- The three script loops of bench/compare/*.vbs in Lua 5.4, for the table
-- scripts/bench_scripts.sh prints. Usage: lua5.4 loops.lua arith|append|calls [runs]
-- Prints the median CPU milliseconds of the runs.
-- Script-level variables of a .vbs file are globals, so they are globals here.

local loops = {}

function loops.arith()
  total = 0
  for i = 1, 1000000 do
    total = total + (i * 2) % 7
    s = "hp " .. i .. "/" .. total
  end
end

-- s = s .. "x" copies the whole string each time in Lua (a million of them
-- take minutes), so the string grows in a buffer, as the .vbs one does in place.
function loops.append()
  local parts = {}
  for i = 1, 1000000 do
    parts[#parts + 1] = "x"
  end
  s = table.concat(parts)
  assert(#s == 1000000)
end

function loops.calls()
  function add(a, b) return a + b end
  n = 0
  for i = 1, 1000000 do
    n = add(n, 1)
  end
  assert(n == 1000000)
end

local name, runs = arg[1], tonumber(arg[2] or "3")
local loop = assert(loops[name], "unknown loop " .. tostring(name))
local times = {}
for r = 1, runs do
  local t0 = os.clock()
  loop()
  times[r] = (os.clock() - t0) * 1000
end
table.sort(times)
print(string.format("%.1f", times[(runs + 1) // 2]))
