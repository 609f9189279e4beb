<p class="guide"><a href="###PDF###"><b>###Title###</b></a> (<a href="###LiveLink###">on line</a>)<br>
<span class="description">###Description###</span></p>
