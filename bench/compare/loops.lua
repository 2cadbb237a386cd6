-- The script loops of bench/compare/*.vbs in Lua 5.4, for the table
-- scripts/bench_scripts.sh prints. Usage: lua5.4 loops.lua arith|append|calls|arrays|conditions|parsing|dictionary [runs]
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

-- Array indexes from 0, as Dim a(999) does.
function loops.arrays()
  a = {}
  for i = 0, 999 do a[i] = 0 end
  for i = 0, 999999 do
    a[i % 1000] = a[i % 1000] + 1
  end
end

function loops.conditions()
  c = 0
  for i = 1, 1000000 do
    if i % 3 == 0 then
      c = c + 1
    elseif i % 3 == 1 then
      c = c + 2
    end
  end
end

-- InStr, Mid, Len and CLng as string.find (plain), string.sub, # and tonumber.
function loops.parsing()
  line = "hp 1234/5678 mp 90/120"
  n = 0
  for i = 1, 300000 do
    p = string.find(line, "/", 1, true)
    n = n + #string.sub(line, 4, p - 1) + tonumber(string.sub(line, 4, p - 1))
  end
end

function loops.dictionary()
  d = {}
  d["hp"] = 0
  d["mp"] = 0
  for i = 1, 300000 do
    d["hp"] = d["hp"] + 1
  end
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
