# gl41_core.awk gl.xml: the commands of OpenGL 4.1's core profile, one per
# line: every command a GL feature up to 4.1 requires (for every profile or for
# core), less those a feature up to 4.1 removes from core.
/<feature / {
  in_feature = 0
  if ($0 ~ /api="gl"/ && match($0, /number="[0-9.]+"/)) {
    split(substr($0, RSTART + 8, RLENGTH - 9), v, ".")
    in_feature = (v[1] * 10 + v[2]) <= 41
  }
}
/<\/feature>/ { in_feature = 0 }
in_feature && /<require/ { mode = ($0 ~ /profile="compatibility"/) ? "" : "require" }
in_feature && /<remove/ { mode = ($0 ~ /profile="core"/ || $0 !~ /profile=/) ? "remove" : "" }
in_feature && /<\/(require|remove)>/ { mode = "" }
in_feature && mode != "" && match($0, /<command name="[A-Za-z0-9_]+"/) {
  name = substr($0, RSTART + 15, RLENGTH - 16)
  if (mode == "require") core[name] = 1; else removed[name] = 1
}
END { for (c in core) if (!(c in removed)) print c }
