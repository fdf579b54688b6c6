# median(values, key, count): the median of values[key, 1] .. values[key, count]. Prepended to the
# awk programs of the bench scripts: awk "$(cat bench/median.awk)"'...program...'.
function median(values, key, count,   a, i, j, t) {
  for (i = 1; i <= count; i++) a[i] = values[key, i]
  for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  return count % 2 ? a[(count + 1) / 2] : (a[count / 2] + a[count / 2 + 1]) / 2
}
