<a name="###ID###"></a>
<h2>###Caption###</h2>
